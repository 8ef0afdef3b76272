EXEC dbo.KVTEST_W @K1=1, @K2=2, @S=N'apple', @REQ=1
EXEC dbo.KVTEST_W @K1=1, @K2=3, @S=N'avocado', @REQ=1
EXEC dbo.KVTEST_W @K1=1, @K2=4, @S=N'apricot', @REQ=0
EXEC dbo.KVTEST_W @K1=1, @K2=5, @S=N'banana', @REQ=1
EXEC dbo.IRFLT_K_1_7 '', '1;2;1;3'
EXEC dbo.IRFLT_K_1_7 '', '1;2;1;3;1;4;1;5;1;2'
EXEC dbo.IRFLT_K_1_7 'dbo.IRSI_FLTOUT_1_2_1_9_3', '1;3;1;4;1;5'
EXEC dbo.IRFLT_K_1_7 @ResultIR = N'', @InputKeys = N'1;4'
