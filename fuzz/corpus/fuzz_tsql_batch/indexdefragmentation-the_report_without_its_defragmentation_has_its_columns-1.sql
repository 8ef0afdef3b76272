EXEC dbo.IXDF @minFragmentation=101, @executeSQL=0, @DATABASE=N'KV', @printFragmentation=1
