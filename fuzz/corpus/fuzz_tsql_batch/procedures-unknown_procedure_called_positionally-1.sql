EXEC [dbo].[NOPE] 1
