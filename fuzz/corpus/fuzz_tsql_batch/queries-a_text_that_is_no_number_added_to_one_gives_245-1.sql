SELECT 'x' + 1 AS X
