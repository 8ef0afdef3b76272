EXEC sp_addrolemember N'MeshvaultAdmin', N'bob'
EXEC dbo.sp_droprolemember @rolename = N'MeshvaultAdmin', @membername = N'bob'
EXEC sp_addsrvrolemember N'bob', N'securityadmin'
EXECUTE sys.sp_dropsrvrolemember @loginame = 'bob', @rolename = 'securityadmin'
EXEC sp_addrolemember MeshvaultUser, [x'y]
