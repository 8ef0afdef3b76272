EXEC dbo.SKOPVWF_B_WN @ID=10, @PrevID=NULL, @AddChunk=0x01
EXEC dbo.SKOPVWF_B_R @ID=10, @Start=0, @Length=1
