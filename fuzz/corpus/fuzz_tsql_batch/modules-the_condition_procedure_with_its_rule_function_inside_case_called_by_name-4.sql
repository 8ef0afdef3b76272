IF EXISTS (SELECT 1 FROM sysobjects WHERE id = object_id('dbo.CND_K_12_7'))
DROP PROCEDURE dbo.CND_K_12_7
