SELECT RTRIM(xtype) AS T FROM sysobjects WHERE name = 'v9'
SELECT COUNT(*) AS N FROM dbo.sysobjects O WHERE O.name IN ('KVTEST', 'KVMAP') AND O.xtype = 'U'
SELECT COUNT(*) AS N FROM sysobjects WHERE id = OBJECT_ID('V9') OR id = OBJECT_ID('[dbo].[KVTEST]')
