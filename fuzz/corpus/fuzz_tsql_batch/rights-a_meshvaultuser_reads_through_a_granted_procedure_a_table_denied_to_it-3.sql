GRANT EXECUTE ON dbo.P_READ TO MeshvaultUser
-- as: reader MeshvaultUser
EXEC dbo.P_READ
