EXEC dbo.KVTEST_W @K1=9, @K2=1, @G=N'6f9619ff-8b86-d011-b42d-00c04fc964ff', @V=0xABC, @I='42', @F=N' 2.5 ', @BT='true', @REQ=1
