EXEC dbo.KVTEST_W @K1=1, @K2=2, @S=N'secret', @REQ=1
DENY SELECT ON KVTEST TO MeshvaultUser
