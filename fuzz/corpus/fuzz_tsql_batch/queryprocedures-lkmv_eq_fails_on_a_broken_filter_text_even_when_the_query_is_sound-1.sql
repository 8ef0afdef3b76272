EXEC dbo.LKMV_EQ 1, 2, 3, 4, 5, 6, 7, 8, 0, 0, N'SELECT K1 FROM NOSUCH', N'', N'SELECT 1 AS X', N'', N'', 0, 0
