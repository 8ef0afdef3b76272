EXEC dbo.KVTEST_WN @K1=5, @K2=6, @S=N'old', @REQ=1
EXEC dbo.KVTEST_WU @K1=5, @K2=6, @S=N'new', @REQ=2
