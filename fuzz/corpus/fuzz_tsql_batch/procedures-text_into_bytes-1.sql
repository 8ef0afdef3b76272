EXEC dbo.KVTEST_W @K1=1, @K2=1, @V='41', @REQ=1
