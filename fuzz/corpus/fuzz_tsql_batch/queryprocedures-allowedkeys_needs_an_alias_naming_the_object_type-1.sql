EXEC dbo.LKMV_EQ 1, 2, 3, 4, 5, 6, 7, 8, 0, 0, N'', N'', N'SELECT O_BB FROM #AllowedKeys K', N'', N'', 0, 0
