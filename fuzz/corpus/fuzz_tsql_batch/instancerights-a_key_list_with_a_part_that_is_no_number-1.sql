EXEC dbo.LKMV_CEAO 1, 501, 1, 401, 0, 0, N'1;x', 1, 50, 0
