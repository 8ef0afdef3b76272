DECLARE @broken NVARCHAR(10) = N'xa' + NCHAR(13) + NCHAR(10) + N'by'
EXEC dbo.KVTEST_W @K1=1, @K2=1, @S=@broken, @REQ=0
EXEC dbo.KVTEST_W @K1=2, @K2=1, @S=N'xaby', @REQ=0
SELECT K1 FROM KVTEST WHERE S LIKE (N'%a' + NCHAR(13) + NCHAR(10) + N'b%')
