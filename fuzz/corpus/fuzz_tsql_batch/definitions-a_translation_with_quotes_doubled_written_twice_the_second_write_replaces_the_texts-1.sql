   EXEC dbo.TT_W                @TBB=1, @TID=11, @HOBB=3, @HOID=5000000000, @LANG=1031, @HB=7, @TXT=N'Kunde''s Ordner', @LTXT=N'Ωμέγα ''lang'''
   EXEC dbo.TT_W                @TBB=1, @TID=11, @HOBB=3, @HOID=5000000000, @LANG=1031, @HB=7, @TXT=N'Kunde''s Ordner', @LTXT=NULL
