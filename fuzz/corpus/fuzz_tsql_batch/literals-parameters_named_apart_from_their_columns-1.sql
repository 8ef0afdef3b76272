EXEC dbo.KVMAP_W @BB=1, @ID=2, @TXT=N'mapped'
EXEC dbo.KVMAP_R @BB=1, @ID=2
