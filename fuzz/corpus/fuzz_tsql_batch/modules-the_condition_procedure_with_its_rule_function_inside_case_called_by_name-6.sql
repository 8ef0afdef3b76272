GRANT  EXECUTE  ON dbo.CND_K_12_7 TO MeshvaultUser
GRANT  EXECUTE  ON dbo.CND_K_12_7 TO MeshvaultAdmin
