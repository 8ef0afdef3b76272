DECLARE @A INT = 3, @R NVARCHAR(20) = N''
IF @A > 1
BEGIN
    IF @A > 2
    BEGIN
        SET @R = @R + N'big'
        IF (@A = 3) SET @R = @R + N'-three' ELSE SET @R = @R + N'-other'
    END
    ELSE
        SET @R = N'middle'
END
ELSE BEGIN
    SET @R = N'small'
END
SELECT @R AS R
