EXEC dbo.SKOPVWF_B_WN @ID=10, @PrevID=NULL, @AddChunk=0x010203
EXEC dbo.SKOPVWF_B_WU @ID=10, @AddChunk=0x0405
EXEC dbo.SKOPVWF_B_WU @ID=10, @AddChunk=0x060708
EXEC dbo.SKOPVWF_B_R @ID=10, @Start=1, @Length=8
EXEC dbo.SKOPVWF_B_R @ID=10, @Start=3, @Length=4
EXEC dbo.SKOPVWF_B_R @ID=10, @Start=7, @Length=100
EXEC dbo.SKOPVWF_B_R @ID=10, @Start=9, @Length=100
