EXEC @ = dbo.KVTEST_R @K1=1, @K2=1
