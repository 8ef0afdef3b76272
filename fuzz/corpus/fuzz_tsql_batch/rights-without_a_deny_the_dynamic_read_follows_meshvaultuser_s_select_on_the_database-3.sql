GRANT EXECUTE ON dbo.P_DYNAMIC TO MeshvaultUser
-- as: reader MeshvaultUser
EXEC dbo.P_DYNAMIC
