SELECT [t]]x].K1 AS [a]]b] FROM KVDB.dbo.KVTEST AS [t]]x] WHERE 1 = 0
