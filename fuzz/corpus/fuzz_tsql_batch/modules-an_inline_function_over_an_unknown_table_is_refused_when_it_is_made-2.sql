SELECT COUNT(*) AS N FROM sysobjects WHERE name = 'F_NOWHERE'
