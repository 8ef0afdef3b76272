/* block
GO
/* nested
GO
*/ still comment
*/ SELECT 1
GO -- trailing note
-- GO
SELECT 2 -- GO
GO
