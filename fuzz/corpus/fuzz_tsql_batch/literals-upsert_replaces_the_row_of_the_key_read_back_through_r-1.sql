EXEC dbo.KVTEST_W @K1=11, @K2=1, @S=N'first', @REQ=1
EXECUTE [dbo].[KVTEST_W] @K1=11, @K2=1, @S=N'second', @REQ=2
exec kvtest_r @K1=11, @K2=1
EXEC dbo.KVTEST_R @K1=11, @K2=2
