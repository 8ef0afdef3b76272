EXEC dbo.KVTEST_W @K1=1, @K2=2, @S=N'kept', @REQ=1
EXEC dbo.KVTEST_W @K1=1, @K2=3, @S=N'other', @REQ=1
SELECT O_BB, O_ID, U_BB FROM KSD_1_2
SELECT xtype FROM sysobjects WHERE id = OBJECT_ID('KSD_1_2')
