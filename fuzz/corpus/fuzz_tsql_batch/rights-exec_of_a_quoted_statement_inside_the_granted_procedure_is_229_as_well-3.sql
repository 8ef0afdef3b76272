GRANT EXECUTE ON dbo.P_EXEC_TEXT TO MeshvaultUser
-- as: reader MeshvaultUser
EXEC dbo.P_EXEC_TEXT
