EXEC dbo.KVTEST_W @K1=6, @K2=1, @S=N'-- /* x */', @A='a''''b', @REQ=1
EXEC dbo.KVTEST_W @K1=7, @K2=1, @S=N'Ωμέγα [x]]', @A='GO', @REQ=1
