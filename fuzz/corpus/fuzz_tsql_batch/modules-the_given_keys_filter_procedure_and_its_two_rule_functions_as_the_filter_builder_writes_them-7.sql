GRANT  EXECUTE  ON dbo.IRFLT_K_1_7 TO MeshvaultUser
GRANT  EXECUTE  ON dbo.IRFLT_K_1_7 TO MeshvaultAdmin
