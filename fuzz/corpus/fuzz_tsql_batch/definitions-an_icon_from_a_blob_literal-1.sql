   EXEC dbo.TI_W                @TBB=1, @TID=11, @HOBB=3, @HOID=5000000000, @SIZE=16, @HB=7, @ICO=0x89504E47, @ICONAM='folder'
