EXEC dbo.KVTEST_W @K1=1, @K2=1, @G=N'{not-a-guid}', @REQ=1
