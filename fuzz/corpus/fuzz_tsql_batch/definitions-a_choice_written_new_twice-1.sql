   EXEC dbo.OTPTC_WN            @OTPTBB=1, @OTPTID=40, @ID=2, @ORDR=-1, @ENBL=True, @TBB=1, @TID=42
   EXEC dbo.OTPTC_WN            @OTPTBB=1, @OTPTID=40, @ID=2, @ORDR=-1, @ENBL=True, @TBB=1, @TID=42
