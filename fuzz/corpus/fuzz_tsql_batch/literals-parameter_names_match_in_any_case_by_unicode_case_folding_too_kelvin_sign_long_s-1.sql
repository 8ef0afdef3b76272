EXEC dbo.KVTEST_W @k1=47, @K2=1, @ſ=N'long s', @REQ=1
