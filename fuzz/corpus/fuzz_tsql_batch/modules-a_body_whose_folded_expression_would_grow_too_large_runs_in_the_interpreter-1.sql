CREATE FUNCTION dbo.FUNC_DOUBLING (@A BIGINT)
RETURNS BIGINT
AS
BEGIN
DECLARE @R BIGINT = @A
SET @R = @R + @R
SET @R = @R + @R
SET @R = @R + @R
SET @R = @R + @R
SET @R = @R + @R
SET @R = @R + @R
SET @R = @R + @R
SET @R = @R + @R
SET @R = @R + @R
SET @R = @R + @R
SET @R = @R + @R
SET @R = @R + @R
SET @R = @R + @R
SET @R = @R + @R
SET @R = @R + @R
SET @R = @R + @R
RETURN @R
END
