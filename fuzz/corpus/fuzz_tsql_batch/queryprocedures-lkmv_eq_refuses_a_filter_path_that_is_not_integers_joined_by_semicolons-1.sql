EXEC dbo.LKMV_EQ 1, 2, 3, 4, 5, 6, 7, 8, 0, 0, N'', N'', N'SELECT 1 AS X', N'1;5;0
1;x', N'', 0, 0
