GRANT EXECUTE ON dbo.P_ADMINS TO MeshvaultAdmin
-- as: reader MeshvaultUser
EXEC dbo.P_ADMINS
