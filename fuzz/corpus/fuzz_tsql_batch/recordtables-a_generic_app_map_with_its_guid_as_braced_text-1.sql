   EXEC dbo.GAM_W               @BB=7, @ID=5000000009, @FUID='{6f9619ff-8b86-d011-b42d-00c04fc96406}', @NBB=7, @NID=66, @TYP=3
