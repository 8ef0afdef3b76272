EXEC dbo.SKOPVWF_B_R @ID=99, @Start=1, @Length=10
