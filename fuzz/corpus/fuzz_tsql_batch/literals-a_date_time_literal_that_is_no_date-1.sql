EXEC dbo.KVTEST_W @K1=43, @K2=1, @D='yesterday', @REQ=1
