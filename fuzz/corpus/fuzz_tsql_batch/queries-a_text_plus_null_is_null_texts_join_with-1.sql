SELECT 'a' + NULL AS N, 'a' + 'b' AS J, N'x' + 'y' AS W, 1 + 2 AS S, '5' + 1 AS C
