SELECT 'a
GO
b' AS T
GO
SELECT N'it''s' AS U, [col
GO
]] x] AS V
GO
SELECT "q
GO" AS W
