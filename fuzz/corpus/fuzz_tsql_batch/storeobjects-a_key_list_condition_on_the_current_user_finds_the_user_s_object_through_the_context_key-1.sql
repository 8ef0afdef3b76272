EXEC dbo.O_WN @MID=1, @AID=1, @CHOBB=1, @CHOID=2, @UOBB=0, @UOID=0, @EXBY=0, @OBB=5, @OID=6, @OTBB=0, @OTID=6, @HB=1, @HOBB=1, @HOID=2, @APPBB=0, @APPID=0, @STAT=1, @LANG=1033, @SU=0
EXEC dbo.O_WN @MID=1, @AID=1, @CHOBB=1, @CHOID=2, @UOBB=0, @UOID=0, @EXBY=0, @OBB=5, @OID=7, @OTBB=0, @OTID=6, @HB=1, @HOBB=1, @HOID=2, @APPBB=0, @APPID=0, @STAT=1, @LANG=1033, @SU=0
EXEC dbo.LKMV_EQ 1, 2, 3, 4, 5, 6, 7, 8, 0, 0, N'', N'', N'SELECT [K_0_6].O_ID FROM #AllowedKeys [K_0_6] WHERE  (                                                                             
	   CONVERT(NCHAR(24), CONVERT(BINARY(4), [K_0_6].[O_BB]) + CONVERT(BINARY(8), [K_0_6].[O_ID]), 2) IN (  SELECT dbo.LKMV_GUKCI() AS [USER_KEY]  )
 )                                                                             
', N'', N'', 0, 0
