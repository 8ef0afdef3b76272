EXEC dbo.LKMV_ECQU 3, 4, 7, 8, 5, 6, N'', N'SELECT K1, K2 FROM KVTEST', N'', N'1;2;a', 0, 0
