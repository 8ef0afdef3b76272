EXEC dbo.KVTEST_W @K1=1, @K2=1, @REQ=1
EXEC dbo.KVTEST_W @K1=2, @K2=1, @I='x', @REQ=1
