EXEC dbo.KVTEST_W 10, 20, DEFAULT, 5, 0.5, N'pos', plain, 0x01, NULL, 1, 2.0, 3, 4, 5
