   EXEC dbo.OTPTC_WU            @OTPTBB=1, @OTPTID=40, @ID=2, @ORDR=0, @ENBL=False, @TBB=1, @TID=42
