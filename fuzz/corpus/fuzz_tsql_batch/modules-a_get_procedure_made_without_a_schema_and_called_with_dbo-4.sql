EXEC dbo.KVTEST_W @K1=1, @K2=2, @S=N'two', @REQ=1
EXEC dbo.IRSI_G_1_2_1_9_3 1, 2
EXEC [dbo].[IRSI_G_1_2_1_9_3] @OID = 3, @OBB = 1
SELECT name, xtype FROM sysobjects WHERE name = 'irsi_g_1_2_1_9_3'
