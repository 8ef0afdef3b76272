EXEC dbo.KVTEST_W @K1=N'abc', @K2=1, @REQ=1
