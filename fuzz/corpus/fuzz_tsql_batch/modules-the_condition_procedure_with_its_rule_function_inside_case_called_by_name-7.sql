EXEC dbo.CND_K_12_7 @InputKeys = N'3;77', @UserKey = N'3;77'
EXEC dbo.CND_K_12_7 @InputKeys = N'3;77;3;78', @UserKey = N'3;77'
