EXEC sp_addrolemember N'MeshvaultAdmin'
