EXEC dbo.SKOPVWF_B_WN @ID=20, @PrevID=NULL, @AddChunk=0xAA
EXEC dbo.SKOPVWF_B_WN @ID=21, @PrevID=20, @AddChunk=0xBB
EXEC dbo.SKOPVWF_B_R @ID=20, @Start=1, @Length=2
EXEC dbo.SKOPVWF_B_R @ID=21, @Start=1, @Length=2
