IF EXISTS (SELECT 1 FROM sysobjects WHERE id = object_id('dbo.IRFLT_K_1_7'))
DROP PROCEDURE dbo.IRFLT_K_1_7
