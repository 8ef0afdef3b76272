EXEC dbo.LKMV_EQ 1, 2, 3, 4, 5, 6, 7, 8, 0, 0, N'', N'', N'SELECT 1 AS X', N'', N'1;;2', 0, 0
