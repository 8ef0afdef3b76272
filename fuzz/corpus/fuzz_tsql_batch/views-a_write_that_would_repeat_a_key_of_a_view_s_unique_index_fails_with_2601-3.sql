EXEC dbo.KVTEST_W @K1=1, @K2=1, @S=N'a', @REQ=1
EXEC dbo.KVTEST_W @K1=1, @K2=2, @S=N'b', @REQ=1
EXEC dbo.KVTEST_W @K1=1, @K2=3, @S=N'A ', @REQ=0
EXEC dbo.KVTEST_W @K1=1, @K2=3, @S=N'A ', @REQ=1
