EXEC dbo.KVTEST_W @K1=1, @K2=10, @S=N'Schmitt & Partner', @REQ=0
EXEC dbo.KVTEST_W @K1=2, @K2=20, @S=N'Schulz', @REQ=0
SELECT K1 FROM KVTEST C WHERE (dbo.FUNC_FUZZY_MATCH_STR(N'schmidt',C.S) = 1)
