EXEC dbo.LKMV_ECQU 3, 4, 7, 8, 5, 6, N'SELECT', N'', N'', N'', 0, 0
